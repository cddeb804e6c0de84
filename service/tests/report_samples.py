"""Devices written out once and sent as either edition sends them, for the tests of the report,
the changes and the pages: a device line of each layout, and whole posted scans."""

import dataclasses

from quillborne_service.decoding import pc1

from scan_samples import (MAIN_PROC, PORTABLE_COMPUTER, PORTABLE_PROC, client_base64,
                          main_values, portable_values, posted)


@dataclasses.dataclass
class Sample:
    name: str
    class_name: str = ""
    version: str = ""
    provider: str = ""
    date: str = ""
    instance: str = ""  # main edition only
    key: str = ""  # driver key
    inf: str = ""
    hwids: tuple = ()
    compat: tuple = ()
    problem: str = "0"


def main_line(number: int, d: Sample) -> str:
    fields = [d.name, d.version, d.provider, d.date, d.instance, d.key, d.class_name, d.inf,
              ", ".join(d.hwids), ", ".join(d.compat), d.hwids[0] if d.inf and d.hwids else "",
              d.problem, "0123456789ABCDEF0123456789ABCDEF" if d.inf else ""]
    return "driver_%d=%s" % (number, "[;]".join(fields))


def portable_line(number: int, d: Sample) -> str:
    """As the portable edition writes it: the device id is the first hardware id and a comma,
    the device path that and the driver key, id lists end with a comma."""
    device_id = d.hwids[0] + "," if d.hwids else ""
    fields = [d.name, d.version, d.provider, d.date, device_id, device_id + "\\" + d.key,
              d.class_name, d.inf, "".join(h + "," for h in d.hwids),
              "".join(c + "," for c in d.compat), d.hwids[0] if d.inf and d.hwids else "",
              d.problem]
    return "driver_%d=%s" % (number, "[;]".join(fields))


def main_report(devices: list, computer=PORTABLE_COMPUTER) -> str:
    lines = ["%s=%s" % (k, v) for k, v in computer]
    lines += [main_line(n, d) for n, d in enumerate(devices, 1)]
    return "\r\n".join(lines)


def portable_report(devices: list, computer=PORTABLE_COMPUTER) -> str:
    return ("".join("\r\n" + portable_line(n, d) for n, d in enumerate(devices, 1)) + "\r\n"
            + "".join("\r\n%s=%s" % (k, v) for k, v in computer))


def main_scan(devices: list, hwid: str, **overrides) -> dict:
    """The fields of a main-edition scan as the service stores them."""
    report = main_report(devices)
    drivers = pc1.encrypt(report.encode("cp1252"))
    values = main_values(drivers=drivers, hwid=pc1.encrypt(hwid.encode("cp1252")),
                         setup_api_log="driverlength=%d=%d" % (len(report), len(drivers)),
                         proc=pc1.encrypt(MAIN_PROC.encode("cp1252")))
    values.update(overrides)
    return posted(values)


def portable_scan(devices: list, hwid: str, **overrides) -> dict:
    values = portable_values(drivers=client_base64(portable_report(devices)),
                             hwid=client_base64(hwid), proc=client_base64(PORTABLE_PROC))
    values.update(overrides)
    return posted(values)


# A computer's devices on the day of its first scan, troubled ones among them.
LONG_ID = "USB\\VID_1234&PID_5678&REV_0001&MI_00&" + "SUBSYS_ABCDEF01" * 20
SCRIPT_NAME = "<script>window.qbInjected=1</script>Card <b>reader</b> & \"co\""
FIRST = [
    Sample("Intel(R) Ethernet Connection", "Net", "12.15.22.6", "Intel", "3-11-2016",
           "PCI\\VEN_8086&DEV_15B8\\3&11583659&0&FE",
           "{4d36e972-e325-11ce-bfc1-08002be10318}\\0001", "oem12.inf",
           ("PCI\\VEN_8086&DEV_15B8&SUBSYS_06B91028", "PCI\\VEN_8086&DEV_15B8"), ("PCI\\CC_0200",)),
    Sample("Standard VGA Graphics Adapter", "Display", "10.0.19041.1", "Microsoft", "6-21-2006",
           "PCI\\VEN_1234&DEV_1111\\3&2411E6FE&0&10",
           "{4d36e968-e325-11ce-bfc1-08002be10318}\\0000", "display.inf",
           ("PCI\\VEN_1234&DEV_1111",), problem="43"),
    Sample(SCRIPT_NAME, "", "", "", "", "USB\\VID_0BDA&PID_0129\\20100201396000000", "", "",
           ("USB\\VID_0BDA&PID_0129",), problem="28"),
    Sample("Generic USB Hub", "USB", "10.0.19041.1", "Microsoft", "6-21-2006",
           "USB\\VID_05E3&PID_0608\\5&1A2B&0&1", "{36fc9e60-c465-11cf-8056-444553540000}\\0007",
           "usb.inf", ("USB\\VID_05E3&PID_0608",)),
    Sample("Generic USB Hub", "USB", "10.0.19041.1", "Microsoft", "6-21-2006",
           "USB\\VID_05E3&PID_0608\\5&1A2B&0&2", "{36fc9e60-c465-11cf-8056-444553540000}\\0008",
           "usb.inf", ("USB\\VID_05E3&PID_0608",)),
    Sample("Composite device with a very long hardware identifier that goes on", "USB",
           "1.0.0.7", "Some Maker Incorporated", "1-15-2024", "USB\\VID_1234&PID_5678\\6&2&0",
           "{36fc9e60-c465-11cf-8056-444553540000}\\0009", "oem40.inf", (LONG_ID,)),
    Sample("Samsung SSD 970 EVO Plus 1TB", "DiskDrive", "10.0.19041.1", "Microsoft", "6-21-2006",
           "SCSI\\DISK&VEN_NVME&PROD_SAMSUNG\\5&3A0F&0&000000",
           "{4d36e967-e325-11ce-bfc1-08002be10318}\\0000", "disk.inf",
           ("SCSI\\DiskNVMe____Samsung_SSD_970_EVO_2B2QEXM7",)),
    Sample("Mystery Controller", "System", "2.0", "Acme", "13-45-2020", "ROOT\\MYSTERY\\0000",
           "{4d36e97d-e325-11ce-bfc1-08002be10318}\\0030", "oem7.inf", ("ROOT\\MYSTERY",),
           problem="99"),
]


def changed_devices(devices: list) -> list:
    """The same computer later: the network driver updated, the card reader gone, a printer
    added."""
    later = [dataclasses.replace(d, version="12.19.1.37", date="5-2-2024", provider="Intel Corp")
             if d.name.startswith("Intel") else d for d in devices if d.name != SCRIPT_NAME]
    return later + [Sample("Office Printer", "Printer", "6.1.7600.16385", "Microsoft", "6-21-2006",
                           "ROOT\\PRINTER\\0000", "{4d36e979-e325-11ce-bfc1-08002be10318}\\0002",
                           "prnms001.inf", ("ROOT\\PRINTER",))]
