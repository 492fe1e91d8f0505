#!/usr/bin/env bash
# placeholder, written below
exit 0
