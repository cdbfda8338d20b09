// placeholder: filled in by its owner
#include "csvlayout/csv_layout_form.h"

void ShowCsvLayoutForm() {}
