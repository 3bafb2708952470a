// The floor for a tool that looks at every byte of a file once: map it
// read-only and pass over it with one memchr for a byte that a drawing's
// text does not hold.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const int fd = ::open(argv[1], O_RDONLY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) return 1;
    const auto size = static_cast<std::size_t>(status.st_size);
    if (size == 0) return 0;
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return 1;
    return std::memchr(mapped, '\x01', size) != nullptr ? 3 : 0;
}
