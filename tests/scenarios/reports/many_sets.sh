#!/bin/sh
# The description of a workstation with COUNT file sets on one drive, one
# copy each, spread over two tapes:
#   sh many_sets.sh COUNT > sets.fixture
count=${1:?the number of file sets}
echo "workstation C"
echo "tape ODD number=1 slot=1 capacity=1G"
echo "tape EVEN number=2 slot=2 capacity=1G"
echo "drive C"
echo "label SETS"
echo "dir WORK"
echo "history"
awk -v n="$count" 'BEGIN {
    for (i = 1; i <= n; i++)
        printf "fileset %d name=S%04d volume=%s type=8 written=1995-03-01T10:00\n", i, i, i % 2 ? "ODD" : "EVEN"
    for (i = 1; i <= n; i++)
        printf "copy \\SETS\\F%04d.DAT save set=%d modified=1995-03-01T10:00 size=%d\n", i, i, i
}'
