"""Texts as a user reads them off a screenshot: a box of it, made black on white, read by
Tesseract."""

import subprocess


def read_text(path, box, threshold, light_text=True, line=True):
    """The text in box (left, top, right, bottom) of the PNG at path, with blanks collapsed.
    threshold, in percent, parts the text's brightness from its background's."""
    left, top, right, bottom = box
    crop = f"{right - left}x{bottom - top}+{left}+{top}"
    picture = subprocess.run(
        ["convert", str(path), "-crop", crop, "+repage", "-colorspace", "gray", "-resize", "400%",
         "-threshold", f"{threshold}%", *(["-negate"] if light_text else []), "png:-"],
        capture_output=True,
        check=True,
    ).stdout
    read = subprocess.run(
        ["tesseract", "-", "-", "--psm", "7" if line else "6"],
        input=picture,
        capture_output=True,
        check=True,
    ).stdout.decode(errors="replace")
    return " ".join(read.split())
