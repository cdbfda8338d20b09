// The CSV layout form as it opens on the default layout, its frame
// included: the golden screen of the form's own tests and of the terminal's.
#pragma once

// Spells out the expected text as one string of 20 rows, 71 cells each, joined by newlines with
// none after the last row. Columns 1 to 10 are fields: 1 to 7 are active, 1 and 3 are String, 2 is
// Numeric, and 4 to 10 are Blank. The data types from Item Description to Value 3 take fields 1 to
// 6 in that order, one mark per row. Frame and bullet characters take several bytes in UTF-8, so a
// byte offset into a row is not its column.
inline constexpr const char* CsvLayoutScreen =
    "╔══════════════════════════ CSV File Format ══════════════════════════╗\n"
    "║  File  Utils                                                        ║\n"
    "║                     Fields                                          ║\n"
    "║ Field Type          1    2    3    4    5    6    7    8    9    10 ║\n"
    "║  Active            [X]  [X]  [X]  [X]  [X]  [X]  [X]  [ ]  [ ]  [ ] ║\n"
    "║  String            [X]  [ ]  [X]  [ ]  [ ]  [ ]  [ ]  [ ]  [ ]  [ ] ║\n"
    "║  Numeric           [ ]  [X]  [ ]  [ ]  [ ]  [ ]  [ ]  [ ]  [ ]  [ ] ║\n"
    "║  Blank             [ ]  [ ]  [ ]  [X]  [X]  [X]  [X]  [X]  [X]  [X] ║\n"
    "║                                                                     ║\n"
    "║ Data Type                                                           ║\n"
    "║  Item Description  (•)  ( )  ( )  ( )  ( )  ( )  ( )  ( )  ( )  ( ) ║\n"
    "║  Quantity          ( )  (•)  ( )  ( )  ( )  ( )  ( )  ( )  ( )  ( ) ║\n"
    "║  Units Measurement ( )  ( )  (•)  ( )  ( )  ( )  ( )  ( )  ( )  ( ) ║\n"
    "║  Value 1           ( )  ( )  ( )  (•)  ( )  ( )  ( )  ( )  ( )  ( ) ║\n"
    "║  Value 2           ( )  ( )  ( )  ( )  (•)  ( )  ( )  ( )  ( )  ( ) ║\n"
    "║  Value 3           ( )  ( )  ( )  ( )  ( )  (•)  ( )  ( )  ( )  ( ) ║\n"
    "║   ┌────────────────┐    ┌─────────────────┐    ┌────────────────┐   ║\n"
    "║   │ Check Settings │    │ Set to Previous │    │      Exit      │   ║\n"
    "║   └────────────────┘    └─────────────────┘    └────────────────┘   ║\n"
    "╚═════════════════════════════════════════════════════════════════════╝";
