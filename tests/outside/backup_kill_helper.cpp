// Restores a backup and kills itself at a step, or after some milliseconds:
// what a power cut or a killed program does to a restore.
//   backup_kill_helper FOLDER ARCHIVE STEP DELAY_MS   (STEP -1: by time only)
#include "common/layout_version.h"
#include "outside/backup/backup.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const int step = std::atoi(argv[3]);
    const int delayMs = std::atoi(argv[4]);
    if (delayMs > 0)
        std::thread([delayMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            std::raise(SIGKILL);
        }).detach();
    zev::backup::RestoreOptions o;
    o.layoutVersion = zev::kLayoutVersion;
    o.onStep = [step](zev::backup::RestoreStep s) {
        if (int(s) == step)
            std::raise(SIGKILL);
    };
    const zev::backup::Outcome r = zev::backup::restore(argv[1], argv[2], o);
    if (!r)
        std::fprintf(stderr, "%s\n", r.error.c_str());
    return r ? 0 : 1;
}
