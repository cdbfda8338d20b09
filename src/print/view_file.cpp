// placeholder: filled in by its owner
#include "print/view_file.h"

void ViewFile(std::string& name) { (void)name; }
