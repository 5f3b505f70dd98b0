"""Builders for the screen templates, their animations and sprites (see tools/make_screens.py)."""
