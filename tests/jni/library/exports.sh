#!/usr/bin/env bash
# libka2048.so exports exactly its load entry and the native methods of AppActivity, and needs
# no library of the Java VM (the VM hands itself over through JNI_OnLoad).
set -euo pipefail
lib=$1
expected="JNI_OnLoad
Java_org_ka2048_game_AppActivity_awardCallBack
Java_org_ka2048_game_AppActivity_showExitGame
Java_org_ka2048_game_AppActivity_videoAdSucc"
exported=$(nm -D --defined-only "$lib" | awk '{ print $NF }' | sort)
if [ "$exported" != "$expected" ]; then
    echo "FAIL: $lib exports:"
    echo "$exported"
    echo "expected:"
    echo "$expected"
    exit 1
fi
if readelf -d "$lib" | grep NEEDED | grep -q 'libjvm\|libjava'; then
    echo "FAIL: $lib links the Java VM:"
    readelf -d "$lib" | grep NEEDED
    exit 1
fi
echo "exports: $(echo "$exported" | tr '\n' ' ')"
