#!/usr/bin/python3
"""Writes the FITS fixtures of the image-file tests with astropy, a FITS
writer independent of the program's own. Run once with Debian's python3
(python3-astropy); the files are committed, the tests never run this.

Every fixture is 5 x 3 pixels; the formulas below are repeated in
tests/imaging/test_fits_file.cpp.
"""
import os

import numpy as np
from astropy.io import fits

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 5, 3
y, x = np.mgrid[0:H, 0:W]


def write(name, data, cards=()):
    hdu = fits.PrimaryHDU(data)
    for key, value in cards:
        hdu.header[key] = value
    hdu.writeto(os.path.join(HERE, name), overwrite=True)


# BITPIX 8
write("astropy_u8.fits", (40 * y + 10 * x + 5).astype(np.uint8))
# BITPIX 16 with BZERO 32768 (unsigned data), spanning 1000..2000
write("astropy_u16.fits", (1000 + 400 * y + 50 * x).astype(np.uint16),
      [("OBSERVER", " Jane Doe ")])
# BITPIX 32, signed, no BZERO
write("astropy_i32.fits", (-1000 + 100000 * y + 7 * x).astype(np.int32))
# BITPIX -32, three planes, one NaN sample
cube = np.stack([p * 1000 + 0.5 * x + 10 * y for p in range(3)]).astype(np.float32)
cube[2, 0, 0] = np.nan
write("astropy_f32_rgb.fits", cube)
# BITPIX -64 with the time of observation
write("astropy_f64.fits", (0.25 * x - 0.5 * y).astype(np.float64),
      [("DATE-OBS", "2021-03-04T05:06:07"), ("TIME-OBS", "05:06:07.5")])
