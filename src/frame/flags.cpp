/*
 * Defines the one `flags` object, which exists before main starts.
 */
#include "frame/flags.h"

Flags flags;
