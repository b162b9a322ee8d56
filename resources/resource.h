// Identifiers shared by the resource script and the code that uses them.
#pragma once

// The settings dialog.
#define IDD_SETTINGS 1000
#define IDC_COLORS_FRAME 1001
// Samples of the four styles, in style order: Word, String, Case, Select.
#define IDC_SAMPLE_WORD 10
#define IDC_SAMPLE_STRING 11
#define IDC_SAMPLE_CASE 12
#define IDC_SAMPLE_SELECT 13
// Pick buttons, in colour slot order: WordText .. SelectBack.
#define IDC_PICK_WORDTEXT 101
#define IDC_PICK_WORDBACK 102
#define IDC_PICK_STRINGTEXT 103
#define IDC_PICK_STRINGBACK 104
#define IDC_PICK_CASETEXT 105
#define IDC_PICK_CASEBACK 106
#define IDC_PICK_SELECTTEXT 107
#define IDC_PICK_SELECTBACK 108
#define IDC_STATIC -1
