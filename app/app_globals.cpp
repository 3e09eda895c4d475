#include "app_globals.h"

unsigned char g_sendBuffer[slots::kSendAreaSize];
int g_sendLength = 0;
unsigned char g_fileBuffer[slots::kFileAreaSize];
