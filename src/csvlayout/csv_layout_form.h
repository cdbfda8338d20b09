// The CSV field layout form `CSVoptions`.
#pragma once

// Shows `CSVoptions` modeless (the caller returns at once); when it is
// already loaded, brings it to the front.
void ShowCsvLayoutForm();
