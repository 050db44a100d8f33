"""A read-only web server on 127.0.0.1 for the update tests (Python's
http.server: an index page for each folder, Last-Modified and answers to
If-Modified-Since). Prints its port on the first line of standard output and
serves until it is terminated.

  http_server.py ROOT [--log FILE] [--etag]

--log appends "METHOD PATH STATUS" for every request to FILE; --etag sends an
entity tag (of the file's contents) instead of Last-Modified and answers
If-None-Match, so that each of the two validators can be tried alone."""
import argparse
import functools
import hashlib
import http.server
import io
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--log")
    parser.add_argument("--etag", action="store_true")
    args = parser.parse_args()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_request(self, code="-", size="-"):
            if args.log:
                with open(args.log, "a") as log:
                    log.write("%s %s %s\n" % (self.command, self.path, int(code)))

        def log_message(self, *_):
            pass

        def send_head(self):
            if not args.etag:
                return super().send_head()
            path = self.translate_path(self.path)
            try:
                with open(path, "rb") as f:
                    body = f.read()
            except (IsADirectoryError, FileNotFoundError):
                return super().send_head()
            etag = '"%s"' % hashlib.sha256(body).hexdigest()[:16]
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("Content-Type", "application/gzip")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("ETag", etag)
            self.end_headers()
            return io.BytesIO(body)

    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
