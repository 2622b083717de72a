#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Strips a program for the Debian package the way Debian's own packages are
# stripped: the symbols not needed to run it, and the compiler's notes.
exec strip --remove-section=.comment --remove-section=.note --strip-unneeded "$@"
