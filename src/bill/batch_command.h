// kestrum-bill: makes bills from the command line, through the same run as
// the Make Bill dialog: one drawing to a bill, or many into a folder.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "bill/batch_job.h"

// Where the command talks. The terminal flags decide whether the Verify Text
// question can be asked (in) and whether a progress bar is drawn (err).
struct BatchStreams {
  std::FILE* Out = stdout;  // --help, --version, --stats=json (and a bill to "-", written to fd 1)
  std::FILE* Err = stderr;  // the boxes as text, the progress bar, errors
  std::FILE* In = stdin;    // answers to questions
  bool InIsTerminal = false;
  bool ErrIsTerminal = false;
};

// Runs the command; args are the arguments after the program name. Changes
// UserSettings (to the settings of the run), never writes a settings file.
// Returns the exit status (batch_job.h).
int RunBatchCommand(std::span<const std::string_view> args, const BatchStreams& streams);

// The jobs of the folder form: each drawing's bill in options.OutputDir by
// the main window's name for it, below the folders of a drawing named by a
// relative path (a/b.dxf gives DIR/a/b.csv); a drawing without an
// extension, one whose path climbs above the current folder, a bill that
// names the drawing itself, or one that a drawing before it has, is
// refused. Nothing is made: the run makes the folders.
std::vector<BatchJob> FolderJobs(const BatchOptions& options);
