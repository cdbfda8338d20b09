// placeholder: filled in by its owner
#include "bill/make_bill_dialog.h"

void ShowMakeBillDialog() {}
