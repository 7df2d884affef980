#!/bin/sh
# Runs a program the way a user would and checks what it says and how it ends:
#     expect_run.sh EXIT_CODE PATTERN PROGRAM [ARGUMENTS...]
# The program runs in a temporary folder of its own (removed afterwards), so that nothing it writes lands in the
# build or the source tree; the test passes when it ends with EXIT_CODE and its output (stdout and stderr) has a
# line matching the extended regular expression PATTERN (and, with ABSENT=REGEX in the environment, none matching
# REGEX).
expected="$1"
pattern="$2"
shift 2
folder=$(mktemp -d) || exit 1
output=$(cd "$folder" && "$@" 2>&1)
code=$?
rm -rf "$folder"
printf '%s\n' "$output"
if [ "$code" -ne "$expected" ]; then
    echo "expect_run: exit code $code, expected $expected"
    exit 1
fi
if ! printf '%s\n' "$output" | grep -Eq -- "$pattern"; then
    echo "expect_run: no line matches: $pattern"
    exit 1
fi
if [ -n "$ABSENT" ] && printf '%s\n' "$output" | grep -Eq -- "$ABSENT"; then
    echo "expect_run: a line matches what must not be said: $ABSENT"
    exit 1
fi
exit 0
