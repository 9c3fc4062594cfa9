// Opening the workstation from an engine, the way the menu program does.
//
// The drive table comes from OVX_DRIVES (dos_init), the Workstation Catalog
// is found as the menu program finds it (the "\OVX" of the current drive,
// else along PATH), the configuration record is read and its processing
// status checked, and the Archive History of the drive asked for is opened.
// The catalog layer's numbered failures are written to stderr as
// "PROGRAM: catalog: TEXT (message N)"; a fatal one ends the engine there
// with engine_exit_failed (its volume keeps every complete member and the
// catalog write in progress is undone by the kit).
#pragma once

#include <string>

// Starts the drive table and the catalogs. drive 0: the current drive's
// Archive History (or the catalog drive's when it has none, as the menu
// program does); else that drive's, which must have one. 0, or
// engine_exit_failed with *error set (drive table, missing catalog).
// program is the engine's name as it prints it ("ovx2tape").
int open_engine_workstation(const char* program, char drive, std::string* error);
// Takes the workstation lock for the whole run: 0, or engine_exit_locked
// when another user holds it (*error: "Workstation Catalog is locked by
// another user!"). Taken once; close_engine_workstation releases it.
int lock_engine_workstation(std::string* error);
// Both, for an engine that changes the catalogs: 0, or the exit status
// (engine_exit_failed, engine_exit_locked) with "PROGRAM: why" on stderr and
// nothing left open.
int start_engine_workstation(const char* program, char drive);
// Closes the catalogs and releases the lock. Safe to call twice.
void close_engine_workstation();

// The program name given to open_engine_workstation ("engine" before).
const char* engine_program();
// The workstation's archive ID (configuration record, offset 222).
std::string engine_archive_id();
