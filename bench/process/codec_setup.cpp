// codec_setup: the cost, inside a fresh process, of making the first text
// conversion the way mosaikon-cli does (iconv from UTF-8 to CP932: opening
// the descriptor loads the converter module). Prints microseconds.
#include <chrono>
#include <cstdio>
#include <iconv.h>

int main() {
    const auto start = std::chrono::steady_clock::now();
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 1;
    char in[] = "https://www.example.co.jp/", out[64];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = sizeof in - 1, outLeft = sizeof out;
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    const auto end = std::chrono::steady_clock::now();
    std::printf("%.1f\n", std::chrono::duration<double, std::micro>(end - start).count());
    return 0;
}
