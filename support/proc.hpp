#pragma once

// What the kernel tells of a process in /proc.

#include <sys/types.h>

#include <string>
#include <string_view>

// The whole of /proc/PID/NAME; empty when it cannot be read.
std::string proc_file(pid_t pid, const char* name);

// A counter in the text of /proc/PID/io, such as "rchar:"; -1 when it is not
// there.
long long counter_in(const std::string& counters, std::string_view name);

// A counter of what the process has read and written, from /proc/PID/io, such
// as "syscw:" (write calls) or "wchar:" (bytes its writes returned); -1 when
// the kernel keeps none.
long long io_count(pid_t pid, std::string_view counter);

// Why a test that counts a child's writes skips where io_count finds none.
inline constexpr const char* no_write_count = "this kernel keeps no count of a process's writes";

// The run state in a line of /proc/PID/stat: 'S' asleep, 'T' stopped, 'Z'
// ended, '?' when the line holds none.
char state_in(std::string_view stat);

// The run state of a process, from /proc/PID/stat, as state_in.
char run_state(pid_t pid);
