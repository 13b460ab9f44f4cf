#pragma once

#include <string>

// A restore takes the data folder from the other programs: it holds the
// communication's lock of the folder ("zevplus.db.comunicacao", which a run
// and zevcom take before they start) and finds no order form open on it
// (the "pedido-aberto-*" marks). Both kinds of mark are lock files whose
// program keeps an flock(2) on them while it runs; a mark without one is
// left by a program that is gone.
namespace zev::backup {

class FolderHold {
public:
    explicit FolderHold(std::string folder);
    ~FolderHold(); // gives the folder back
    FolderHold(const FolderHold &) = delete;
    FolderHold &operator=(const FolderHold &) = delete;

    // False with the reason, in Portuguese, when another program uses it.
    bool take(std::string *why);

private:
    void release();

    std::string folder_;
    std::string lockPath_;
    int fd_ = -1;
};

// Whether a lock mark is held by a running program.
bool markHeld(const std::string &path);

} // namespace zev::backup
