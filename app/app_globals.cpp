/*
 * Defines the shared package and file buffers, zero-filled at start.
 */
#include "app_globals.h"

unsigned char g_sendBuffer[wavebuild::kSendAreaSize];
int g_sendLength = 0;
unsigned char g_fileBuffer[wavebuild::kFileAreaSize];
