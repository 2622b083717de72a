# SPDX-License-Identifier: GPL-3.0-or-later
"""Loads tools/match (a script without a .py name) as a module for the tests."""

import importlib.util
import os
from importlib.machinery import SourceFileLoader

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "match")
FAKE = os.path.join(ROOT, "tests", "tools", "fake_engine.py")


def load():
    loader = SourceFileLoader("match_tool_script", SCRIPT)
    spec = importlib.util.spec_from_loader("match_tool_script", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module
