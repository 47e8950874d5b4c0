"""Puts a calendar item on a CalDAV server, as a phone that changed it
would: an HTTP PUT of the file's bytes to the item's URL, with the
ETag the server gave it (If-Match), so a server that holds another
version refuses it. Prints the status; exits 1 unless it is 2xx.

    python3 put_item.py URL FILE.ics
"""
import sys
import urllib.error
import urllib.request


def main(url, path):
    with open(path, "rb") as f:
        data = f.read()
    head = urllib.request.Request(url, method="GET")
    with urllib.request.urlopen(head) as r:
        etag = r.headers.get("ETag")
    put = urllib.request.Request(url, data=data, method="PUT",
                                 headers={"Content-Type": "text/calendar; charset=utf-8", "If-Match": etag})
    try:
        with urllib.request.urlopen(put) as r:
            print(r.status)
            return 0 if 200 <= r.status < 300 else 1
    except urllib.error.HTTPError as e:
        print(e.code)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
