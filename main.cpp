/*
 * Hands the process's arguments to runApplication and exits with its result.
 */
#include "shell/application.h"

int main(int argc, char *argv[]) { return runApplication(argc, argv); }
