#pragma once
// Hooks for the tests that run the editor as a program of its own (the
// recovery test kills it and starts it again). Each is set by an environment
// variable and does nothing without it; none is meant for users.
//
//   ORVEK_TEST_SETTINGS=FILE         the settings file, in place of the user's
//                                    (the one beside the program or the per-user one)
//   ORVEK_TEST_RECOVERY_PAUSE_MS     the pause after an edit before a recovery copy
//   ORVEK_TEST_RECOVERY_INTERVAL_MS  the longest stretch of edits without a copy
//   ORVEK_TEST_COPY_DELAY_MS         each copy but the first stops this long
//                                    halfway through its write
//   ORVEK_TEST_PAINT=N:MS:FOLDER     once a file is open, paints N strokes, one
//                                    every MS ms, into the first bitmap; after
//                                    stroke k the tree's bytes go to
//                                    FOLDER/state-k.bin. Prints "stroke k",
//                                    "copying k" and "copied k" (k strokes in the copy).
//   ORVEK_TEST_ANSWER=yes|no|discard answers the recovery question (printed as
//                                    "question: ..."); other questions get No,
//                                    error boxes are printed as "error: ...",
//                                    their detail as "detail: ...".
//   ORVEK_TEST_DUMP=FILE             after the offer of recovery copies and the
//                                    start file, writes the tree to FILE, prints
//                                    "dumped NAME modified=0|1" and what the
//                                    status bar's recovery panel says
//                                    ("recovery panel: ..."), and quits.
#include <QString>
#include <memory>

class TDialogHost;
class TfrmMainForm;

// The settings file of ORVEK_TEST_SETTINGS, or an empty name.
QString TestSettingsFile();
// ORVEK_TEST_RECOVERY_FOLDER: the recovery folder of a test's runs, so that
// they never meet the user's copies nor each other's (Windows takes the
// per-user data folder from the system, not from the environment).
QString TestRecoveryFolder();

// The dialog host of ORVEK_TEST_ANSWER, or nullptr.
std::unique_ptr<TDialogHost> TestDialogHost();
// Applies the recovery timing hooks to the window's session.
void ApplyRecoveryTestHooks(TfrmMainForm& window);
// Runs after the start-up's offer and file: painting, dumping.
void RunTestHooksAfterStart(TfrmMainForm& window);
