"""What a device's problem code means: the codes the device manager reports (CM_PROB_*), each
with the sentence a person reads beside the device."""

from quillborne_service.decoding.digit_text import number_or_none

MEANINGS = {
    1: "This device is not configured correctly.",
    2: "Windows could not load the driver for this device.",
    3: "The driver for this device might be corrupted, or the system may be running low on "
       "memory or other resources.",
    4: "This device is not working properly: one of its drivers or the registry might be "
       "corrupted.",
    5: "The driver for this device needs a resource that Windows cannot manage.",
    6: "The boot configuration for this device conflicts with other devices.",
    7: "Cannot filter.",
    8: "The driver loader for the device is missing.",
    9: "Windows cannot identify this hardware: it has no valid hardware identification number.",
    10: "This device cannot start.",
    11: "This device failed.",
    12: "This device cannot find enough free resources that it can use.",
    13: "Windows cannot verify this device's resources.",
    14: "This device cannot work properly until the computer is restarted.",
    15: "This device is causing a resource conflict.",
    16: "Windows cannot identify all the resources this device uses.",
    17: "The driver information file tells this child device to use a resource that the parent "
        "device does not have or recognise.",
    18: "Reinstall the drivers for this device.",
    19: "Windows cannot start this device: its configuration information in the registry is "
        "incomplete or damaged.",
    20: "Windows could not load one of the drivers for this device.",
    21: "Windows is removing this device.",
    22: "This device is disabled.",
    23: "The device's loader is not ready.",
    24: "This device is not present, is not working properly, or does not have all its drivers "
        "installed.",
    25: "Windows is still setting up this device.",
    26: "Windows is still setting up this device.",
    27: "Windows cannot specify the resources for this device.",
    28: "The drivers for this device are not installed.",
    29: "This device is disabled because its firmware did not give it the resources it needs.",
    30: "This device uses an interrupt (IRQ) that another device uses.",
    31: "This device is not working properly because Windows cannot load its drivers.",
    32: "A driver (service) for this device has been disabled.",
    33: "Windows cannot determine which resources this device needs.",
    34: "Windows cannot determine the settings for this device.",
    35: "The computer's firmware does not include enough information to configure and use this "
        "device.",
    36: "This device requests a PCI interrupt but is configured for an ISA interrupt, or the "
        "other way round.",
    37: "Windows cannot initialise the device driver for this hardware.",
    38: "Windows cannot load the device driver: a previous instance of it is still in memory.",
    39: "Windows cannot load the device driver for this hardware: it may be corrupted or "
        "missing.",
    40: "Windows cannot reach this hardware: its service key in the registry is missing or "
        "wrong.",
    41: "Windows loaded the device driver but cannot find the hardware device.",
    42: "Windows cannot load the device driver: a duplicate device is already running.",
    43: "Windows has stopped this device because it has reported problems.",
    44: "An application or service has shut down this device.",
    45: "This device is not connected to the computer at present.",
    46: "Windows cannot reach this device because the system is shutting down.",
    47: "This device has been prepared for safe removal but has not been removed.",
    48: "The software for this device has been blocked from starting because it is known to "
        "have problems with Windows.",
    49: "Windows cannot start new hardware devices because the system hive is too large.",
    50: "Windows cannot apply all of the properties for this device.",
    51: "This device is waiting on another device or set of devices to start.",
    52: "Windows cannot verify the digital signature of the drivers this device needs.",
    53: "This device has been reserved for the Windows kernel debugger.",
    54: "This device has failed and is undergoing a reset.",
    55: "The console is locked.",
    56: "Windows is still setting up the class configuration for this device.",
    57: "The device could not be assigned to a guest.",
}


def has_problem(code: str) -> bool:
    """Any code but 0 (or none at all) is a problem, unreadable ones included."""
    return code.strip() not in ("", "0")


def problem_meaning(code: str) -> str:
    """The meaning of a problem code as posted (decimal text); "" for no problem."""
    text = code.strip()
    if not has_problem(text):
        return ""
    if not (text.isascii() and text.isdigit()):
        return "An unreadable problem code."
    # Codes are 32-bit numbers: a longer string of digits is simply not one the table knows.
    return MEANINGS.get(number_or_none(text, 10), "A problem code the service does not know.")
