// main() of the accessibility tests: the cases run on the X server, on a
// session bus of their own with the AT-SPI registry (with_atspi.sh), as a
// screen reader's desktop has them; listing the cases needs none of it.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i) listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (!listing && qEnvironmentVariableIsEmpty("MOSAIKON_ATSPI_SESSION")) {
        char self[4096] = {};
        if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
        std::vector<char*> args{const_cast<char*>(MOSAIKON_WITH_ATSPI), self};
        for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(MOSAIKON_WITH_ATSPI, args.data());
        std::perror(MOSAIKON_WITH_ATSPI);
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", listing ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
