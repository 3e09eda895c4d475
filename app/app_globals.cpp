#include "app_globals.h"

unsigned char g_sendBuffer[kSendBufferSize];
int g_sendLength = 0;
unsigned char g_fileBuffer[kFileBufferSize];
