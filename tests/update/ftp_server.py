"""An anonymous, read-only FTP server on 127.0.0.1 for the update tests
(pyftpdlib). Prints its port on the first line of standard output and serves
until it is terminated.

  ftp_server.py ROOT [--password-log FILE] [--cut-after BYTES]

--password-log appends every password a client sends to FILE; --cut-after
drops the control and data connections once a download has sent BYTES."""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--password-log")
    parser.add_argument("--cut-after", type=int)
    args = parser.parse_args()
    logging.basicConfig(level=logging.WARNING)

    class Authorizer(DummyAuthorizer):
        def validate_authentication(self, username, password, handler):
            if args.password_log:
                with open(args.password_log, "a") as log:
                    log.write(password + "\n")
            return super().validate_authentication(username, password, handler)

    class CuttingDTP(DTPHandler):
        def send(self, data):
            left = args.cut_after - self.tot_bytes_sent
            if left <= 0:
                self.cmd_channel.close()  # closes this data channel too
                return 0
            return super().send(data[:left])

    authorizer = Authorizer()
    authorizer.add_anonymous(args.root, perm="elr")
    handler = type("Handler", (FTPHandler,), {})
    handler.authorizer = authorizer
    handler.passive_ports = range(50000, 60000)
    if args.cut_after is not None:
        handler.dtp_handler = CuttingDTP
        handler.use_sendfile = False  # sendfile() would bypass send()
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
