// Mosaikon on Windows: shows the QR Code symbol of a text and keeps the texts shown.
#include "mainapp/win/MosaikonApp.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return mosaikon::win::CMosaikonApp().Run(); }
