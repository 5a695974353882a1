"""A mail server for the mail client's tests, on 127.0.0.1 at a given port,
and the reader of the attachments and greetings it kept.

Modes: "store" keeps each message as a file in the folder (answering 550 to
the recipients given with --refuse); "close" closes every connection after
its greeting; "silent" greets and then answers nothing. Prints "ready" once
it listens; the test stops it by its process id.
"""

import argparse
import email
import email.utils
import pathlib
import signal
import socket
import threading

from aiosmtpd.controller import Controller


class Store:
    def __init__(self, folder, refused):
        self.folder = pathlib.Path(folder)
        self.refused = set(refused)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refused:
            return "550 no such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        (self.folder / f"mail{self.count}.eml").write_bytes(envelope.original_content)
        return "250 Message accepted for delivery"


def plain_server(port, silent):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen()
    print("ready", flush=True)
    kept = []
    while True:
        connection, _ = listener.accept()
        connection.sendall(b"220 test server\r\n")
        if silent:
            kept.append(connection)
        else:
            connection.close()


def extract(message_path, out_path):
    """Writes the attachment of a stored message to out_path, or into it
    under the attachment's own name when it is a folder."""
    message = email.message_from_bytes(pathlib.Path(message_path).read_bytes())
    for part in message.walk():
        if part.get_content_disposition() == "attachment":
            target = pathlib.Path(out_path)
            if target.is_dir():
                target = target / part.get_filename()
            target.write_bytes(part.get_payload(decode=True))
            return


def text_part(message_path, out_path):
    """Writes what a mail reader makes of a stored message: its date as
    seconds since 1970, its message id, the greeting's character set, then
    the greeting's bytes decoded, with line-feed line ends."""
    message = email.message_from_bytes(pathlib.Path(message_path).read_bytes())
    seconds = int(email.utils.parsedate_to_datetime(message["Date"]).timestamp())
    for part in message.walk():
        if part.get_content_type() == "text/plain":
            body = part.get_payload(decode=True).replace(b"\r\n", b"\n")
            head = f"{seconds}\n{message['Message-ID']}\n{part.get_content_charset()}\n"
            pathlib.Path(out_path).write_bytes(head.encode("ascii") + body)
            return


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--extract", nargs=2)
    parser.add_argument("--text", nargs=2)
    parser.add_argument("--folder", default=".")
    parser.add_argument("--mode", default="store", choices=["store", "close", "silent"])
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--port", type=int)
    arguments = parser.parse_args()
    if arguments.extract:
        extract(*arguments.extract)
        return
    if arguments.text:
        text_part(*arguments.text)
        return
    if arguments.mode != "store":
        plain_server(arguments.port, arguments.mode == "silent")
        return
    controller = Controller(Store(arguments.folder, arguments.refuse), hostname="127.0.0.1", port=arguments.port)
    controller.start()
    print("ready", flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
