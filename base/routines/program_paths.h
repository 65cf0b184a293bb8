#pragma once
// Paths relative to the program folder and the base folder of relative paths.
// Buffers are 1024 characters unless said otherwise.

void AaPathKeepFolder(char16_t* path);
void AaPathRemoveFileName(char16_t* path);
// The program folder with its trailing "\".
void AaGetModuleFolder(char16_t* dst);
// Program folder + name; a null dst gives the characters needed, terminator included.
int AaMakeModulePath(char16_t* dst, const char16_t* name);
// The path with a leading program folder (any letter case) removed; its length + 1.
int AaMakeModuleRelative(char16_t* dst, const char16_t* path);
void AaPathAppend(char16_t* path, const char16_t* part);
// The target of a symbolic link, else the path itself; true when a link was resolved.
bool AaResolveShortcut(const char16_t* path, char16_t* dst, int capacity);
// The absolute path with "." and ".." taken out; false when it does not fit.
bool AaFullPath(char16_t* dst, const char16_t* path);
const char16_t* AaNextChar(const char16_t* p);

bool AaInitBaseFolder();
bool AaSetBaseFolderName(const char16_t* name);
void AaSetBaseFolder(const char16_t* path);
void AaMakeBasePath(const char16_t* relative, char16_t* dst);
const char16_t* AaGetBaseFolder();
