// Drives for the NetWare tests: a local drive C and server volumes laid out in
// a scratch directory, with the current drive probed as the program does.
#pragma once

#include <string>

#include "platform/dos/disk.h"
#include "platform/dos/dos_error.h"
#include "platform/dos/dos_file.h"
#include "platform/dos/dos_fixture.h"
#include "platform/dos/dos_path.h"
#include "platform/netware/net_state.h"

class NetwareTest : public DosTest {
protected:
    // C local; F = SERVER1/SYS with USERS\JOE; G = SERVER2/VOL1; H = SERVER1/DATA.
    void use_server_drives() {
        std::string c = lay_out("c", "file LOCAL.TXT size=5\ndir TOOLS\n");
        std::string f = lay_out("f", R"(
drive F
server SERVER1
volume SYS
dir  USERS/JOE/EMPTY
file USERS/JOE/REPORT.TXT size=1234 date=1990-03-05 time=09:07:44 attr=A
file USERS/JOE/READ.ME size=7 date=1991-12-31 time=23:59:58 attr=RA
file USERS/JOE/SECRET.DAT size=1 attr=HA
file USERS/JOE/lower.txt size=2
file PUBLIC/LOGIN.EXE size=100
)");
        std::string g = lay_out("g", "drive G\nserver SERVER2\nvolume VOL1\ndir DATA\n");
        std::string h = lay_out("h", "drive H\nserver SERVER1\nvolume DATA\nfile ARCHIVE.ZIP size=3\n");
        use_drives(c + ";" + f + ";" + g + ";" + h);
    }
    // Makes drive letter current with its directory dir, and probes it.
    void go_to(char letter, const char* dir) {
        std::string path = std::string(1, letter) + ":" + dir;
        ASSERT_EQ(dos_chdir(path.c_str()), 0) << path;
        ASSERT_EQ(select_drive(letter - 'A' + 1), 0);
        net_probe_drive(letter - 'A' + 1);
    }
};
