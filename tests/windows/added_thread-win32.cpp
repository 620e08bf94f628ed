// Usage: added_thread PROGRAM
//
// Starts PROGRAM with this program's standard input and error, adds to its
// process a thread that sleeps far longer than a game lasts and then ends
// with a status of its own, and passes on PROGRAM's output as it comes. When
// the process has ended, writes one more line,
//   "added_thread: ended N ms after the last output, status S"
// and exits with 0, or with 1 when a call of the platform failed. Windows
// ends a process when its last thread ends, so a program that only returns
// from its entry point lives on until the added thread ends, with its status.

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD sleep_ms = 6000;
constexpr DWORD added_thread_status = 7;

// The added thread's code: NtDelayExecution(FALSE, &interval), then
// RtlExitUserThread(added_thread_status). ntdll lies at the same address in
// every process, and is mapped even in one that has not yet run, so the
// addresses of its functions here hold there too.
struct thread_code {
  unsigned char bytes[48];
  LONGLONG interval;  // negative: relative, in units of 100 ns
};

// Offsets into thread_code::bytes of the two addresses to fill in.
constexpr std::size_t delay_at = 15;
constexpr std::size_t exit_at = 32;

thread_code make_thread_code(const void* delay, const void* exit_thread) {
  // One instruction a line, as a disassembler shows them.
  // clang-format off
  thread_code code = {
      {
          0x48, 0x83, 0xec, 0x28,                    // sub rsp, 40
          0x31, 0xc9,                                // xor ecx, ecx
          0x48, 0x8d, 0x15, 0x23, 0x00, 0x00, 0x00,  // lea rdx, [rip + 35]: interval
          0x48, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0,        // mov rax, NtDelayExecution
          0xff, 0xd0,                                // call rax
          0xb9, added_thread_status, 0, 0, 0,        // mov ecx, added_thread_status
          0x48, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0,        // mov rax, RtlExitUserThread
          0xff, 0xd0,                                // call rax
          0xcc,                                      // int3
      },
      -static_cast<LONGLONG>(sleep_ms) * 10000,
  };
  // clang-format on
  std::memcpy(code.bytes + delay_at, &delay, sizeof delay);
  std::memcpy(code.bytes + exit_at, &exit_thread, sizeof exit_thread);
  return code;
}

int failed(const char* what) {
  std::fprintf(stderr, "added_thread: %s failed: error %lu\n", what, GetLastError());
  return 1;
}

double now_ms() {
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

HANDLE inheritable(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  (void)SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return handle;
}

// Adds the sleeping thread to process.
bool add_thread(HANDLE process) {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  const auto* const delay =
      reinterpret_cast<const void*>(GetProcAddress(ntdll, "NtDelayExecution"));
  const auto* const exit_thread =
      reinterpret_cast<const void*>(GetProcAddress(ntdll, "RtlExitUserThread"));
  if (delay == nullptr || exit_thread == nullptr) {
    return false;
  }
  const thread_code code = make_thread_code(delay, exit_thread);
  void* remote = VirtualAllocEx(process, nullptr, sizeof code, MEM_COMMIT | MEM_RESERVE,
                                PAGE_EXECUTE_READWRITE);
  if (remote == nullptr || !WriteProcessMemory(process, remote, &code, sizeof code, nullptr)) {
    return false;
  }
  HANDLE thread = CreateRemoteThread(
      process, nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(remote), nullptr, 0, nullptr);
  if (thread == nullptr) {
    return false;
  }
  CloseHandle(thread);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: added_thread PROGRAM\n");
    return 1;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, TRUE};
  HANDLE from_program = nullptr;
  HANDLE program_output = nullptr;
  if (!CreatePipe(&from_program, &program_output, &attributes, 0)) {
    return failed("CreatePipe");
  }
  (void)SetHandleInformation(from_program, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable(STD_INPUT_HANDLE);
  startup.hStdOutput = program_output;
  startup.hStdError = inheritable(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(argv[1], nullptr, nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &started)) {
    return failed("CreateProcess");
  }
  CloseHandle(program_output);
  if (!add_thread(started.hProcess)) {
    (void)TerminateProcess(started.hProcess, 1);
    return failed("adding a thread");
  }
  ResumeThread(started.hThread);

  // The pipe ends when the last handle to its other end closes, which is when
  // the process ends.
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  double last_output = now_ms();
  char block[4096];
  DWORD count = 0;
  while (ReadFile(from_program, block, sizeof block, &count, nullptr) && count > 0) {
    last_output = now_ms();
    DWORD written = 0;
    (void)WriteFile(output, block, count, &written, nullptr);
  }
  WaitForSingleObject(started.hProcess, INFINITE);
  const double ended = now_ms();
  DWORD status = 0;
  if (!GetExitCodeProcess(started.hProcess, &status)) {
    return failed("GetExitCodeProcess");
  }
  // Written as it stands, with no text mode between.
  char report[128];
  const int length = std::snprintf(
      report, sizeof report, "\nadded_thread: ended %.0f ms after the last output, status %lu\n",
      ended - last_output, status);
  DWORD written = 0;
  (void)WriteFile(output, report, static_cast<DWORD>(length), &written, nullptr);
  return 0;
}
