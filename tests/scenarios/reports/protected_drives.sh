#!/bin/sh
# A workstation on drive C with COUNT more drives, D on, each protected, in
# the order of their letters (D is protected drive 1):
#   sh protected_drives.sh COUNT > drives.fixture
count=${1:?the number of protected drives}
echo "workstation C"
echo "drive C"
echo "label CATALOG"
echo "dir WORK"
echo "history"
n=1
for letter in D E F G H I J K L M N O; do
    [ "$n" -le "$count" ] || break
    echo "drive $letter"
    echo "label DISK$n"
    echo "history protect=$n"
    n=$((n + 1))
done
