"""Small INF texts for the tests: a valid [Version] head and helpers to put bodies after it."""

VERSION = ('[Version]\r\nSignature="$Windows NT$"\r\nClass=System\r\n'
           'Provider=%Prov%\r\nDriverVer=01/15/2024,1.2.3.4\r\n')


def inf_text(body: str, head: str = VERSION) -> str:
    """A whole INF: the head, then the body with its lines ending in CR LF."""
    return head + body.replace("\r\n", "\n").replace("\n", "\r\n")


def ansi(body: str, head: str = VERSION) -> bytes:
    return inf_text(body, head).encode("cp1252")


def package_inf(provider: str = "P", date: str = "01/01/2024", version: str = "1.0.0.0",
                models: str = "D=I,ROOT\\A", extra: str = "",
                decorations: str = "NTx86, NTamd64") -> str:
    """A driver package: one manufacturer whose models section `models` (lines, without a
    header) is given for each decoration; decorations None: one undecorated section."""
    head = ('[Version]\nSignature="$Windows NT$"\nClass=System\nProvider="%s"\n'
            'DriverVer=%s,%s\n' % (provider, date, version))
    if decorations is None:
        return inf_text("[Manufacturer]\nMaker=Models\n[Models]\n%s\n%s" % (models, extra), head)
    sections = "".join("[Models.%s]\n%s\n" % (d.strip(), models) for d in decorations.split(","))
    return inf_text("[Manufacturer]\nMaker=Models,%s\n%s%s" % (decorations, sections, extra),
                    head)

