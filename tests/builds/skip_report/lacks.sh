#!/bin/sh
# Usage: lacks.sh [fault]
# A shell test that lacks a tool in the run $SKIP_REPORT_RUN, and with "fault" then finds a fault.
. "$(dirname "$0")/../../harness/lib.sh"
lack "no tool in the script's $SKIP_REPORT_RUN"
[ "${1-}" != fault ] || fault "a fault after the lack in $SKIP_REPORT_RUN"
finish
