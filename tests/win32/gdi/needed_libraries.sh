#!/bin/sh
# Fails when any program given needs a GTK, GDK, Xlib or CUPS library of its
# own (a NEEDED entry); cairo's own dependencies are not its entries.
status=0
for program in "$@"; do
    if ! dynamic=$(readelf -d "$program"); then
        echo "$program: cannot be read"
        status=1
        continue
    fi
    found=$(printf '%s\n' "$dynamic" | grep NEEDED | grep -E 'lib(gtk|gdk|X11|cups)[-.]')
    if [ -n "$found" ]; then
        printf '%s needs:\n%s\n' "$program" "$found"
        status=1
    fi
done
[ $status -eq 0 ] && echo "none of the $# programs needs GTK, GDK, Xlib or CUPS"
exit $status
