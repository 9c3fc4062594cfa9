#!/bin/sh
# The description of a workstation whose one file set holds the copies of
# COUNT files (\BIG\F0001.DAT ...), with a second, small set after it:
#   sh many_files.sh COUNT > many.fixture
count=${1:?the number of files}
echo "workstation C"
echo "tape BIG01 number=1 slot=1 capacity=1G"
echo "drive C"
echo "label MANY"
echo "dir WORK"
echo "history"
echo "fileset 1 name=SAVE0001 volume=BIG01 type=8 written=1995-03-31T18:00"
echo "fileset 2 name=CKPT0002 volume=BIG01 type=4 written=1995-04-01T22:00"
awk -v n="$count" 'BEGIN {
    for (i = 1; i <= n; i++)
        printf "copy \\BIG\\F%04d.DAT save set=1 modified=1995-03-01T10:00 size=%d\n", i, i
    print "copy \\WORK\\LAST.TXT checkpoint set=2 modified=1995-04-01T09:00 size=1"
}'
