// The floor for a tool that reads a whole file and writes it out again:
// read into a fresh block, write the block to a new file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int in = ::open(argv[1], O_RDONLY);
    struct stat status {};
    if (in < 0 || ::fstat(in, &status) != 0) return 1;
    const auto size = static_cast<std::size_t>(status.st_size);
    const std::unique_ptr<char[]> block(new char[size + 1]);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(in, block.get() + done, size - done);
        if (got <= 0) return 1;
        done += static_cast<std::size_t>(got);
    }
    const int out = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0) return 1;
    for (done = 0; done < size;) {
        const ssize_t put = ::write(out, block.get() + done, size - done);
        if (put <= 0) return 1;
        done += static_cast<std::size_t>(put);
    }
    return ::close(out) == 0 ? 0 : 1;
}
