#!/usr/bin/python3
"""Prints the messages of a Maildir as JSON, read with Python's own e-mail
parser: headers decoded, the text body, and each attachment's name, type,
size and SHA-256. With a second argument, the attachments are also saved in
that folder."""
import email.policy
import hashlib
import json
import mailbox
import os
import sys

out = []
for msg in mailbox.Maildir(sys.argv[1], factory=None, create=False):
    parsed = email.message_from_bytes(bytes(msg), policy=email.policy.default)
    body = parsed.get_body(preferencelist=("plain",))
    item = {h: str(parsed.get(h, "")) for h in ("Subject", "From", "To", "Date", "Message-ID", "MIME-Version")}
    item["RawSubject"] = str(email.message_from_bytes(bytes(msg), policy=email.policy.compat32)["Subject"])
    item["Body"] = body.get_content() if body is not None else ""
    item["Attachments"] = []
    for part in parsed.iter_attachments():
        data = part.get_payload(decode=True)
        if len(sys.argv) > 2:
            with open(os.path.join(sys.argv[2], os.path.basename(part.get_filename())), "wb") as f:
                f.write(data)
        item["Attachments"].append({"Name": part.get_filename(), "Type": part.get_content_type(),
                                    "Size": len(data), "Sha256": hashlib.sha256(data).hexdigest()})
    out.append(item)
json.dump(out, sys.stdout, ensure_ascii=False)
