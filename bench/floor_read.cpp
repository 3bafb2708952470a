// The floor for a tool that must see a whole file: read it into a fresh
// memory block and do nothing else.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) return 1;
    const auto size = static_cast<std::size_t>(status.st_size);
    const std::unique_ptr<char[]> block(new char[size + 1]);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, block.get() + done, size - done);
        if (got <= 0) return 1;
        done += static_cast<std::size_t>(got);
    }
    // Use the bytes so that the read cannot be left out.
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; i += 4096) sum += static_cast<unsigned char>(block[i]);
    return sum == 0xFFFFFFFFu ? 3 : 0;
}
