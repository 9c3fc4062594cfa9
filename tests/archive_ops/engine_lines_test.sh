#!/usr/bin/env bash
# Every engine command line, read back from command.bat byte for byte (CR LF
# included), and the command file beside it: the program runs headless on the
# launch fixture under a key script per case and must end with exit status
# 255 (or 0 where nothing is launched).
set -u
build="${OVX_BUILD:?OVX_BUILD names the build directory}"
source "$(dirname "$0")/../shell_test.sh"
fixture="${OVX_SOURCE:?}/tests/archive_ops/launch.fixture"

"$build/ovxcat" build "$fixture" "$work/ws" >"$work/drives" || { echo "ovxcat build failed"; exit 1; }
export OVX_DRIVES
OVX_DRIVES=$(cat "$work/drives")
ovx="$work/ws/c/OVX"
# A version tag of V.DOC for each of its copies, and the root file, as tag
# lists.
n=0
for stamp in " 3-07-89 12:05a" " 3-08-89 12:30p" " 5-30-01  3:45p"; do
    n=$((n + 1))
    printf '"\\","ROOT.TXT","","10",">"," 3-01-95 10:00a","","",""\r\n"\\WORK","V.DOC","","","=","%s","","",""\r\n' \
        "$stamp" >"$work/ws/c/V$n.TAG"
done

# The rows of \WORK from row 4: M.BAK N.BAK V.DOC A.TXT B.TXT C.TXT GONE.TXT
# OLD.TXT; the file list has the cursor at first. Fields: keys ~ exit code ~
# batch line (printf format, "-" for none) ~ command file (printf format, "-"
# for none).
while IFS='~' read -r keys code batch commands; do
    [ -z "$keys" ] && continue
    rm -f "$ovx/COMMAND.BAT" "$ovx/COMMANDS"
    printf '%s' "$keys" >"$work/keys"
    (cd "$work/ws/c/WORK" && OVX_KEYS="$work/keys" "$build/ovxmenu" // >/dev/null 2>"$work/err")
    got=$?
    [ "$got" -eq "$code" ] || { fail "$keys: exit code $got, expected $code: $(cat "$work/err")"; continue; }
    for pair in "COMMAND.BAT:$batch" "COMMANDS:$commands"; do
        file=${pair%%:*} want=${pair#*:}
        if [ "$want" = - ]; then
            [ -e "$ovx/$file" ] && fail "$keys: $file written: $(od -c "$ovx/$file" | head -3)"
        elif [ ! -f "$ovx/$file" ]; then
            fail "$keys: no $file"
        else
            # shellcheck disable=SC2059
            printf "$want" >"$work/want"
            cmp -s "$work/want" "$ovx/$file" || fail "$keys: $file is $(od -c "$ovx/$file" | head -4), expected $(od -c "$work/want" | head -4)"
        fi
    done
done <<'CASES'
<F2>~255~DEDIDID.EXE // \r\n~-
a<Alt-W>~255~DEDIDID.EXE // \r\n~-
<F4>~255~OVX2TAPE.EXE // /a\r\n~-
a<Alt-A>~255~OVX2TAPE.EXE // /a\r\n~-
a<Alt-C>y~255~OVX2TAPE.EXE // /fc C: \r\n~-
a<Alt-S>y~255~OVX2TAPE.EXE // /fs C: \r\n~-
a<Alt-M>y~255~OVX2TAPE.EXE // /im C: \r\n~-
a<Alt-X>y~255~OVX2TAPE.EXE // /fx C: \r\n~-
a<Alt-R>y~255~OVX2DISK.EXE // /ro C: \\*.*\r\n~-
<F3>Y~255~OVX2DISK.EXE // /ro C: \\*.*\r\n~-
a<Alt-S><Enter>q<Enter>~0~-~-
a<Alt-M><Esc>q<Enter>~0~-~-
<F3>n<check no>q<Enter>~0~-~-
s<Down><Enter>a<Alt-C>y~255~OVX2TAPE.EXE // /sc C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\V.DOC\r\n\\WORK\\C.TXT\r\n\\WORK\\B.TXT\r\n\\WORK\\A.TXT\r\n
s<Down><Enter>a<Alt-S>y~255~OVX2TAPE.EXE // /ss C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\V.DOC\r\n\\WORK\\C.TXT\r\n\\WORK\\B.TXT\r\n\\WORK\\A.TXT\r\n
s<Down><Enter>a<Alt-M>y~255~OVX2TAPE.EXE // /sm C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\V.DOC\r\n\\WORK\\C.TXT\r\n\\WORK\\B.TXT\r\n\\WORK\\A.TXT\r\n
s<Down><Enter>a<Alt-X>y~255~OVX2TAPE.EXE // /sx C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\V.DOC\r\n\\WORK\\C.TXT\r\n\\WORK\\B.TXT\r\n\\WORK\\A.TXT\r\n
<Space><Down><Down><Down><Down><Down><Down><Space>a<Alt-C>y~255~OVX2TAPE.EXE // /sc C: /cC:\\OVX\\COMMANDS\r\n~
<Down><Down><Down><Space><Down><Space><Down><Space><Down><Space><Down><Space>a<Alt-C>y~255~OVX2TAPE.EXE // /sc C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\C.TXT\r\n\\WORK\\B.TXT\r\n\\WORK\\A.TXT\r\n
<Space><Down><Space><Down><Down><Space><Down><Space><Down><Space>a<Alt-R>ny~255~OVX2DISK.EXE // /ro C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\C.TXT\r\n\\WORK\\B.TXT\r\n\\WORK\\A.TXT\r\n
<Space><Down><Space><Down><Down><Space><Down><Space><Down><Space>a<Alt-R>yy~255~OVX2DISK.EXE // /ro C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\C.TXT\r\n\\WORK\\B.TXT\r\n\\WORK\\A.TXT\r\n\\WORK\\N.BAK\r\n\\WORK\\M.BAK\r\n
<Space><Down><Space><F3>y~255~OVX2DISK.EXE // /ro C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\N.BAK\r\n\\WORK\\M.BAK\r\n
s<Alt-R>C:\V1.TAG<Enter>a<Alt-S>y~255~OVX2TAPE.EXE // /ss C: /cC:\\OVX\\COMMANDS\r\n~\\ROOT.TXT\r\n\\WORK\\V.DOC{03-07-89@12:05a}\r\n
s<Alt-R>C:\V2.TAG<Enter>a<Alt-S>y~255~OVX2TAPE.EXE // /ss C: /cC:\\OVX\\COMMANDS\r\n~\\ROOT.TXT\r\n\\WORK\\V.DOC{03-08-89@12:30p}\r\n
s<Alt-R>C:\V3.TAG<Enter>a<Alt-S>y~255~OVX2TAPE.EXE // /ss C: /cC:\\OVX\\COMMANDS\r\n~\\ROOT.TXT\r\n\\WORK\\V.DOC{05-30-101@03:45p}\r\n
<Down><Down><Down><Space>ar<Enter>D:\OUT<Enter>~255~OVX2DISK.EXE // /rf=D:\\OUT C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\A.TXT\r\n
<Space><Down><Down><Down><Space>ar<Enter>y<Enter>~255~OVX2DISK.EXE // /rf=C:\\WORK C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\A.TXT\r\n\\WORK\\M.BAK\r\n
<Space><Down><Down><Down><Space>ar<Enter>n<Enter>~255~OVX2DISK.EXE // /rf=C:\\WORK C: /cC:\\OVX\\COMMANDS\r\n~\\WORK\\A.TXT\r\n
q<Enter>~0~-~-
qm<Enter>~255~OVX // \r\n~-
uj<Enter>~255~VIDUZED.EXE // /j\r\n~-
ue<Enter>~255~VIDUZED.EXE // /e\r\n~-
uf<Enter>~255~VIDUZED.EXE // /f\r\n~-
ut<Enter>~255~VIDUZED.EXE // /r\r\n~-
uv<Enter>~255~VIDUZED.EXE // /v\r\n~-
CASES

finish "engine lines: all checks hold"
