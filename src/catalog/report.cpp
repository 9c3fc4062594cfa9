/*
 * Keeps the number of the latest message and passes each message on to the installed reporter.
 */
#include "catalog/report.h"

namespace {
StorageReporter reporter = nullptr;
int last_number = 0;
}  // namespace

void install_storage_reporter(StorageReporter r) { reporter = r; }

void storage_message(int severity, int number, std::initializer_list<MessageArg> args) {
    // Set before the call, so the number stands even if the reporter does not return.
    last_number = number;
    if (reporter) reporter(severity, number, args.begin(), static_cast<int>(args.size()));
}

int last_storage_message() { return last_number; }
