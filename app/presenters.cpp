/*
 * Defines the one shared hook set, constant-initialised before dynamic initialisers run.
 */
#include "app/presenters.h"

constinit Presenters presenters;
