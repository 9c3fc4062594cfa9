// The verbs of ovxcat. Each verb takes the arguments after its name and returns
// the process exit code: 0 done, 1 failed (the reason on standard error), 2 a
// wrong command line.
#pragma once

struct Verb {
    const char* name;
    const char* usage;    // the arguments
    const char* summary;  // one line for ovxcat --help
    int (*run)(int argc, char** argv);
};

// One line per verb; each verb lives in a file of its own in this folder.
int verb_drive(int argc, char** argv);
int verb_dump(int argc, char** argv);
int verb_check(int argc, char** argv);
int verb_init(int argc, char** argv);
int verb_build(int argc, char** argv);
int verb_repair(int argc, char** argv);
