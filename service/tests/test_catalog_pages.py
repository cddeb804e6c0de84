"""The driver catalog's own pages, served by an application on a scratch database: the list of
packages with its filter and pages, a package with its models sections, an ID's packages ranked
on a chosen system; Microsoft's driver samples as the catalog (driver_samples/, MS-PL), INF
text written to attack the pages, and what every page of the service must do (read only, its
host and its headers). Pages are read as a tree, as a browser shows them."""

import contextlib
import hashlib
import os
import sqlite3
import tempfile
import urllib.parse

from quillborne_service.catalog import importing
from quillborne_service.catalog import store as catalog_store
from quillborne_service.db.database import Database
from quillborne_service.inf.reader import read_inf
from quillborne_service.web.app import SECURITY_HEADERS

import page_tree
from app_case import PORT, AppCase

HERE = os.path.dirname(os.path.abspath(__file__))
DRIVER_SAMPLES = os.path.join(HERE, "driver_samples")
CATALOG_SAMPLES = os.path.join(HERE, "..", "catalog_samples")
PACKAGES = 125  # of the driver samples' 138 files, 9 are refused and 4 repeat others

DCHU = "general_DCHU_osrfx2_DCHU_"
DCHU_BASE = DCHU + "base_osrfx2_DCHU_base_osrfx2_DCHU_base.inf"
DCHU_LOOSE = DCHU + "extension_loose_osrfx2_DCHU_extension_osrfx2_DCHU_extension.inf"
DCHU_TIGHT = DCHU + "extension_tight_osrfx2_DCHU_extension_osrfx2_DCHU_extension.inf"
DCHU_COMPONENT = DCHU + "extension_loose_osrfx2_DCHU_component_osrfx2_DCHU_component.inf"
ENUMSWITCHES = "usb_kmdf_enumswitches_sys_kmdf_enumswitches.inf"
PSCR = "smartcrd_pscr_pscr.inf"
NETVADAPTER = "network_netadaptercx_netvadapter_km_netvadapter.inf"
FX2 = "USB\\VID_0547&PID_1002"
# The base packages with a line for FX2, in the order Windows takes them on Windows 11.
FX2_BASES = [DCHU_BASE, "hid_hidusbfx2_sys_hidusbfx2.inf",
             "usb_umdf2_fx2_driver_osrusbfx2um.inf", ENUMSWITCHES,
             "usb_kmdf_fx2_driver_osrusbfx2.inf", "usb_usbsamp_sys_driver_usbsamp.inf",
             "usb_wdf_osrfx2_lab_kmdf_step1_osrusbfx2.inf",
             "usb_wdf_osrfx2_lab_kmdf_step2_osrusbfx2.inf"]
FOR_BUILD_22000 = ("it is for Windows 10.0 build 22000 or later (Windows 11 21H2 and later), "
                   "and this system is 10.0.19045")


def digest_of(folder: str, name: str) -> str:
    with open(os.path.join(folder, name), "rb") as handle:
        return hashlib.sha256(handle.read()).hexdigest()


def ids_path(id_text: str, system: str = None) -> str:
    """An ID's page as the catalog's pages link to it: every character past the path's
    slashes quoted."""
    path = "/catalog/ids/" + urllib.parse.quote(id_text, safe="/")
    return path + ("?system=" + system if system else "")


def import_folder(db: str, folder: str):
    with contextlib.closing(Database(db)) as database, database.write() as conn:
        return importing.import_folders(conn, [folder])


class PagesCase(AppCase):
    def page(self, path: str, status: int = 200):
        response = self.get(path)
        self.assertEqual((response.status_code, response.content_type),
                         (status, "text/html; charset=utf-8"), response.data[:300])
        return page_tree.read(response.data)

    def listed(self, path: str) -> list:
        """The INF names a page of the list shows, in order."""
        table = self.page(path).find("table", id="packages")
        return [] if table is None else [row.find("a", "inf").text()
                                         for row in table.find_all("tr", "row")]

    def ranked(self, path: str) -> dict:
        """An ID's page: the INF names in each of its tables, in order."""
        page = self.page(path)

        def infs(table):
            return [] if table is None else [a.text() for a in table.find_all("a", "inf")]

        return {"base": infs(page.find("table", id="base")),
                "not_taken": infs(page.find("table", id="not-taken")),
                "extensions": [(group.attrs["data-extension-id"], infs(group),
                                [infs(row) for row in group.find_all("tr", "chosen")])
                               for group in page.find_all("div", "extension-group")]}


class EmptyCatalog(PagesCase):
    def test_the_list_says_how_to_fill_it(self):
        page = self.page("/catalog")
        self.assertIn("The driver catalog is empty", page.find(id="package-total").text())
        self.assertIn("service/catalog.py import FOLDER|PACK.zip|PACK.cab",
                      page.find(id="empty-catalog").text())
        self.assertIsNone(page.find("table", id="packages"))
        self.assertEqual(self.get("/catalog?q=usb").status_code, 200)
        self.assertEqual(self.get("/catalog?page=2").status_code, 404)

    def test_an_ids_page_says_nothing_names_it(self):
        page = self.page(ids_path(FX2))
        self.assertEqual(page.find(id="no-package").text(),
                         "No line of the catalog names this ID.")
        self.assertIsNone(page.find("table", id="base"))


class PackageList(PagesCase):
    def setUp(self):
        super().setUp()
        import_folder(self.db, DRIVER_SAMPLES)

    def test_pages_of_fifty_by_provider_and_bad_page_numbers_not_found(self):
        pages = [self.page("/catalog?page=%d" % n) for n in (1, 2, 3)]
        rows = [row for page in pages for row in page.find("table", id="packages")
                .find_all("tr", "row")]
        self.assertEqual([50, 50, 25], [len(p.find_all("tr", "row")) for p in pages])
        self.assertEqual(PACKAGES, len({row.attrs["data-digest"] for row in rows}))
        providers = [row.find("td", **{"data-label": "Provider"}).text().casefold()
                     for row in rows]
        self.assertEqual(sorted(providers), providers)
        self.assertIn("125 packages, by provider; page 2 of 3.",
                      pages[1].find(id="package-total").text())
        for page in ("0", "4", "-1", "x", "9" * 5000, ""):
            with self.subTest(page=page[:12]):
                self.assertEqual(self.get("/catalog?page=" + page).status_code, 404)

    def test_a_row_marks_extension_and_component_packages_and_reads_architectures(self):
        rows = {}
        for n in (1, 2, 3):
            for row in self.page("/catalog?page=%d" % n).find_all("tr", "row"):
                rows[row.find("a", "inf").text()] = row
        loose = rows[DCHU_LOOSE].find(cls="extension")
        self.assertEqual("extension {aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa}", loose.text())
        self.assertEqual("software component",
                         rows[DCHU_COMPONENT].find(cls="component").text())
        self.assertIsNone(rows[DCHU_BASE].find(cls="badge"))
        for inf, architectures in [
                (PSCR, "x86, x64, Arm64, Itanium"),
                # its undecorated section is empty, to turn older systems away: x64 only
                (NETVADAPTER, "x64"),
                ("filesys_miniFilter_cdo_cdo.inf", "none")]:  # no models section
            with self.subTest(inf):
                self.assertEqual(architectures, rows[inf].find("td", "arch").text())
        link = rows[PSCR].find("a", "inf").attrs["href"]
        self.assertEqual("/catalog/packages/" + digest_of(DRIVER_SAMPLES, PSCR), link)

    def test_the_filter_finds_every_word_in_a_packages_text_or_ids(self):
        fx2_all = set(FX2_BASES) | {DCHU_LOOSE, DCHU_TIGHT}
        for words, want in [
                ("vid_0547&PID_1002", fx2_all),  # IDs, case aside; REV_0000 holds it too
                ("Fabrikam", {DCHU_BASE}),  # the provider
                ("softwarecomponent", {DCHU_COMPONENT}),  # the class
                ("swc\\vid_045e", {DCHU_COMPONENT}),  # the component's line
                ("osrfx2 extension", {DCHU_LOOSE, DCHU_TIGHT, DCHU_COMPONENT}),  # INF names
                ("  osrfx2   contoso  extension_tight ", {DCHU_TIGHT}),
                ("osrfx2 no-such-word", set())]:
            with self.subTest(words):
                found = self.listed("/catalog?q=" + urllib.parse.quote(words))
                self.assertEqual(want, set(found))
                self.assertEqual(len(want), len(found))
        page = self.page("/catalog?q=osrfx2+no-such-word")
        self.assertIn("No package matches", page.find(id="no-match").text())
        self.assertIn("0 of 125 packages match", page.find(id="package-total").text())

    def test_the_filters_pages_keep_its_words(self):
        words = "TODO-Set-Provider \\"  # the provider, and a backslash: in any ID
        page = self.page("/catalog?q=" + urllib.parse.quote(words))
        self.assertEqual("64 of 125 packages match \u201cTODO-Set-Provider \\\u201d; page 1 of "
                         "2.", page.find(id="package-total").text().split(" Last")[0])
        self.assertEqual(words, page.find("input", id="q").attrs["value"])
        following = page.find("a", rel="next").attrs["href"]
        self.assertEqual("/catalog?q=TODO-Set-Provider%20%5C&page=2", following)
        self.assertEqual(14, len(self.listed(following)))
        self.assertEqual(404, self.get(following.replace("page=2", "page=3")).status_code)

    def test_a_filter_of_too_many_words_is_refused(self):
        response = self.get("/catalog?q=" + "+".join("w%d" % n for n in range(7)))
        self.assertEqual(400, response.status_code)
        self.assertIn(b"at most 6 words", response.data)
        # the same word again and again, case aside, is one word
        self.assertEqual(200, self.get("/catalog?q=" + "+".join(["w", "W"] * 9)).status_code)

    def test_a_package_from_an_archive_shows_and_is_found_by_its_source(self):
        package, _ = read_inf(b"[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Net\r\n"
                              b"Provider=Packed\r\n", "e1d.inf")
        stored = importing.StoredPackage(package, "ab" * 32, "0" * 32,
                                              "/srv/packs/Vendor Pack 7.zip", "2026-01-01",
                                              ("x64/net.cab", "e1d.inf"))
        conn = sqlite3.connect(self.db)
        catalog_store.write_packages(conn, [stored])
        conn.close()
        page = self.page("/catalog?q=" + urllib.parse.quote("vendor pack 7.zip"))
        rows = page.find("table", id="packages").find_all("tr", "row")
        self.assertEqual(["e1d.inf"], [row.find("a", "inf").text() for row in rows])
        source = rows[0].find(cls="source").text()
        self.assertTrue(source.endswith("Vendor Pack 7.zip \u203a x64/net.cab \u203a e1d.inf"),
                        source)


class PackagePage(PagesCase):
    def setUp(self):
        super().setUp()
        import_folder(self.db, DRIVER_SAMPLES)

    def package(self, name: str):
        return self.page("/catalog/packages/" + digest_of(DRIVER_SAMPLES, name))

    def facts(self, page) -> dict:
        return {div.find("dt").text(): div.find("dd").text()
                for dl in page.find_all("dl", "facts") for div in dl.find_all("div")}

    def test_its_facts(self):
        facts = self.facts(self.package(DCHU_LOOSE))
        with open(os.path.join(DRIVER_SAMPLES, DCHU_LOOSE), "rb") as handle:
            data = handle.read()
        self.assertEqual(hashlib.md5(data).hexdigest().upper(), facts["MD5"])
        self.assertEqual(hashlib.sha256(data).hexdigest(), facts["SHA-256"])
        self.assertEqual({"Class": "Extension", "Provider": "Contoso",
                          "Date (DriverVer)": "2017-05-16", "Version (DriverVer)": "15.14.36.721",
                          "ExtensionId": "{aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa}",
                          "Components it adds": "SWC\\VID_045e&PID_94ab",
                          "Architectures": "x64"},
                         {k: facts[k] for k in ("Class", "Provider", "Date (DriverVer)",
                                                "Version (DriverVer)", "ExtensionId",
                                                "Components it adds",
                                                "Architectures")})
        self.assertTrue(facts["Source"].endswith(DCHU_LOOSE), facts["Source"])
        self.assertRegex(facts["Imported"], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC$")
        self.assertNotIn("ExtensionId", self.facts(self.package(DCHU_BASE)))

    def test_models_sections_by_entry_with_their_decorations_read_out(self):
        page = self.package(PSCR)
        entries = page.find_all("div", "entry")
        self.assertEqual(["[Manufacturer] entry 1: SCM"], [e.find("h3").text() for e in entries])
        sections = {}
        for section in entries[0].find_all("div", "models-section"):
            fields = {dd.attrs["data-field"]: dd.text()
                      for dd in section.find_all("dd") if "data-field" in dd.attrs}
            lines = section.find("table", "lines").find_all("tr", "row")
            sections[section.attrs["data-section"]] = (
                fields["architecture"], fields["version"], fields["taken-on"],
                [[td.text() for td in row.find_all("td")] for row in lines])
        line = ["SCM 488C PCMCIA Smart Card Reader", "SCM488C.Install", "0xFF",
                "PCMCIA\\PSCR-Smart_Card_Reader-488C", "(none)"]
        self.assertEqual(
            {"SCM.NTx86": ("x86", "any", "Windows 10 22H2 x86 (10.0.19045)", [line]),
             "SCM.NTia64": ("Itanium", "any", "none of the systems an ID's page ranks on",
                            [line[:1] + ["SCM488C.Install.NTia64"] + line[2:]]),
             "SCM.NTamd64": ("x64", "any", "Windows 11 24H2 x64 (10.0.26100); Windows 11 23H2 "
                             "x64 (10.0.22631); Windows 10 22H2 x64 (10.0.19045); Windows 10 "
                             "1607 x64 (10.0.14393); Windows Server 2022 x64 (10.0.20348)",
                             [line[:1] + ["SCM488C.Install.NTamd64"] + line[2:]]),
             "SCM.NTarm64": ("Arm64", "any", "Windows 11 24H2 Arm64 (10.0.26100)",
                             [line[:1] + ["SCM488C.Install.NTarm64"] + line[2:]])},
            sections)

    def test_a_decoration_by_build_and_a_feature_score(self):
        section = self.package(DCHU_BASE).find("div", "models-section")
        self.assertEqual(
            ["x64", "10.0 build 22000 or later (Windows 11 21H2 and later)", "any",
             "Windows 11 24H2 x64 (10.0.26100); Windows 11 23H2 x64 (10.0.22631)"],
            [section.find("dd", **{"data-field": f}).text()
             for f in ("architecture", "version", "product-type", "taken-on")])
        page = self.package("video_KMDOD_Sample_sampledisplay.inf")
        scores = {td.text() for td in page.find_all("td", **{"data-label": "FeatureScore"})}
        self.assertEqual({"0xF9"}, scores)

    def test_each_id_links_to_its_page_which_names_the_package(self):
        page = self.package(DCHU_COMPONENT)
        links = [a.attrs["href"] for a in page.find_all("a") if "/catalog/ids/" in
                 a.attrs.get("href", "")]
        self.assertEqual(["/catalog/ids/SWC%5CVID_045e%26PID_94ab"], links)
        self.assertEqual({"base": [DCHU_COMPONENT], "not_taken": [], "extensions": []},
                         self.ranked(links[0]))

    def test_anything_but_a_known_digest_is_not_found(self):
        known = digest_of(DRIVER_SAMPLES, PSCR)
        for digest in (known.upper(), known[:-1], known + "0", "g" * 64, "0" * 64,
                       known + "/", "%s.json" % known, "../" + known):
            with self.subTest(digest):
                self.assertEqual(404, self.get("/catalog/packages/" + digest).status_code)
        self.assertEqual(200, self.get("/catalog/packages/" + known).status_code)


class IdPage(PagesCase):
    def setUp(self):
        super().setUp()
        import_folder(self.db, DRIVER_SAMPLES)

    def test_base_packages_in_windows_order_on_each_system(self):
        for system, base, not_taken in [
                (None, FX2_BASES, []),
                ("win11-23h2-x64", FX2_BASES, []),
                # the sections for 10.0...22000 are not taken on build 19045
                ("win10-22h2-x64", FX2_BASES[3:], FX2_BASES[:3]),
                # nor those for 10.0...16299 on 14393
                ("win10-1607-x64", [], FX2_BASES),
                # every section is for x64
                ("win11-24h2-arm64", [], FX2_BASES)]:
            with self.subTest(system):
                self.assertEqual({"base": base, "not_taken": not_taken, "extensions": []},
                                 self.ranked(ids_path(FX2, system)))

    def test_the_page_says_how_it_ranks_and_why_a_package_is_not_taken(self):
        page = self.page(ids_path(FX2, "win10-22h2-x64"))
        self.assertEqual("Windows 10 22H2 x64 (10.0.19045)", page.find(id="system-label").text())
        note = page.find(id="ranking-note").text()
        self.assertIn("8 packages of the catalog name this ID", note)
        self.assertIn("as for a device whose first hardware ID is USB\\VID_0547&PID_1002", note)
        first = page.find("table", id="base").find("tr", "row")
        self.assertEqual("taken", first.find("span", "badge").text())
        self.assertEqual(("0x00FF0000", "hardware ID feature score 0xFF", "2003-03-20",
                          "5.0.3788.0"),
                         tuple(first.find("td", **{"data-label": label}).text()
                               for label in ("Rank", "Match", "Date", "Version")))
        why = [row.find("td", "why").text()
               for row in page.find("table", id="not-taken").find_all("tr", "row")]
        self.assertEqual([FOR_BUILD_22000] * 3, why)
        options = page.find("select", id="system").find_all("option")
        self.assertEqual(7, len(options))
        self.assertEqual(["win10-22h2-x64"], [o.attrs["value"] for o in options
                                              if "selected" in o.attrs])

    def test_extension_packages_by_extension_id_the_applied_one_marked(self):
        rev = FX2 + "&REV_0000"
        self.assertEqual({"base": [], "not_taken": [], "extensions": [
            ("{94a1f6b4-1174-436f-baf8-ac737ad7de55}", [DCHU_TIGHT], [[DCHU_TIGHT]]),
            ("{aaaaaaaa-aaaa-aaaa-aaaa-aaaaaaaaaaaa}", [DCHU_LOOSE], [[DCHU_LOOSE]])]},
            self.ranked(ids_path(rev)))
        # On build 14393 their sections (10.0...15063) are not taken: none is applied.
        page = self.page(ids_path(rev, "win10-1607-x64"))
        self.assertEqual([], page.find_all("tr", "chosen"))
        self.assertEqual(2, len(page.find_all("td", "state")))
        self.assertIn("only on top of a base driver", page.find(id="no-base").text())

    def test_less_and_more_specific_ids_are_linked(self):
        def related(path):
            return [(a.text(), a.attrs["href"])
                    for a in self.page(path).find("ul", id="related").find_all("a")]

        self.assertEqual([("USB\\VID_0547&PID_1002&REV_0000",
                           "/catalog/ids/USB%5CVID_0547%26PID_1002%26REV_0000?system="
                           "win11-24h2-x64")], related(ids_path(FX2)))
        self.assertEqual([("USB\\VID_0547&PID_1002",
                           "/catalog/ids/USB%5CVID_0547%26PID_1002?system=win10-1607-x64")],
                         related(ids_path(FX2 + "&REV_0000", "win10-1607-x64")))

    def test_an_id_of_thousands_of_parts_is_answered(self):
        page = self.page(ids_path("USB\\VID_0547" + "&PID_1002" * 20000))
        self.assertEqual(0, len(page.find_all("ul", id="related")))
        # the 8 less specific IDs only: those of 11 parts down to 4, not FX2's 2 nor its 3
        self.assertIsNone(self.page(ids_path(FX2 + "&REV_0000" + "&X" * 9)).find(id="related"))
        related = self.page(ids_path(FX2 + "&REV_0000" + "&X" * 8)).find("ul", id="related")
        self.assertEqual([FX2 + "&REV_0000"], [a.text() for a in related.find_all("a")])

    def test_the_id_whatever_its_case_and_an_unknown_system(self):
        self.assertEqual(self.ranked(ids_path(FX2)), self.ranked(ids_path(FX2.lower())))
        for system in ("win12", "", "WIN11-24H2-X64", "<script>"):
            with self.subTest(system):
                response = self.get(ids_path(FX2) + "?system=" + urllib.parse.quote(system))
                self.assertEqual(400, response.status_code)
                page = page_tree.read(response.data)
                self.assertIn("No system is named \u201c%s\u201d" % system, page.text())
                self.assertEqual(["?system=win11-24h2-x64"],
                                 [a.attrs["href"] for a in page.find("main").find_all("a")])


# INF text written to attack the pages: markup in every value a page shows, and IDs with the
# characters an address gives a meaning to.
HOSTILE = (
    '[Version]\r\nSignature="$Windows NT$"\r\nClass=<b>Hostile</b>\r\n'
    'ClassGuid={<img src=x onerror=qbInjected=1>}\r\nProvider=%Prov%\r\n'
    'DriverVer=01/02/2024,1.0.0.0\r\nCatalogFile=<i>x</i>.cat\r\n'
    '[Manufacturer]\r\n%Mfg%=Evil<em>,NTamd64,NT<script>\r\n'
    '[Evil<em>.NTamd64]\r\n'
    '%Desc%=Inst<u>, ROOT\\<script>qb()</script>, PCI\\VEN_1&DEV_2?x=1#y/z, *<b>c</b> "q"\r\n'
    '[Evil<em>.NT<script>]\r\n%Desc%=Inst<u>, ROOT\\<script>qb()</script>\r\n'
    '[Inst<u>]\r\nFeatureScore=FE\r\n'
    '[Strings]\r\nProv="<script>window.qbInjected=1</script> & Co"\r\n'
    'Desc="<img src=x onerror=qbInjected=1>"\r\nMfg="\\"><svg onload=qbInjected=1>"\r\n')
HOSTILE_EXTENSION = (
    '[Version]\r\nSignature="$Windows NT$"\r\nClass=Extension\r\n'
    'ExtensionId={"><script>qbInjected=1</script>}\r\nProvider="<svg onload=qbInjected=1>"\r\n'
    'DriverVer=01/02/2024,1.0.0.0\r\n[Manufacturer]\r\nEvil=Evil,NTamd64\r\n'
    '[Evil.NTamd64]\r\nExt=ExtInst, ROOT\\<script>qb()</script>\r\n[ExtInst.NT]\r\n'
    '[ExtInst.NT.Components]\r\nAddComponent=Comp,,CompInst\r\n'
    '[CompInst]\r\nComponentIds=<img src=x onerror=qbInjected=1>\r\n')
HOSTILE_IDS = ["ROOT\\<script>qb()</script>", "PCI\\VEN_1&DEV_2?x=1#y/z", '*<b>c</b> q',
               "SWC\\<img src=x onerror=qbInjected=1>"]


class HostileText(PagesCase):
    def setUp(self):
        super().setUp()
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)
        for name, text in (("qbhostile_markup.inf", HOSTILE),
                           ("qbhostile_extension.inf", HOSTILE_EXTENSION)):
            with open(os.path.join(self.folder.name, name), "w", encoding="utf-8") as f:
                f.write(text)
        for folder in (self.folder.name, CATALOG_SAMPLES):
            summary = import_folder(self.db, folder)
            self.assertEqual([], summary.problems)

    def assert_inert(self, path: str, status: int = 200):
        """The page runs nothing and shows no element a catalog value could have made."""
        response = self.get(path)
        self.assertEqual(status, response.status_code, path)
        page = page_tree.read(response.data)
        self.assertEqual(["/static/report.js"], [s.attrs.get("src") for s in
                                                 page.find_all("script")])
        made = [n.tag for n in page.walk() if n.tag in ("img", "svg", "b", "i", "u", "em")
                or any(name.startswith("on") for name in n.attrs)]
        self.assertEqual([], made, path)
        return page

    def test_every_page_shows_the_markup_as_text(self):
        markup = digest_of(self.folder.name, "qbhostile_markup.inf")
        extension = digest_of(self.folder.name, "qbhostile_extension.inf")
        sz = digest_of(CATALOG_SAMPLES, "qbhostile_sz.inf")
        listing = self.assert_inert("/catalog")
        self.assertIn("<script>window.qbInjected=1</script> & Co", listing.text())
        self.assertIn("extension {><script>qbinjected=1</script>}", listing.text())
        self.assertEqual(["qbhostile_markup.inf"],
                         self.listed("/catalog?q=" + urllib.parse.quote("<script>window")))
        self.assert_inert("/catalog?q=" + urllib.parse.quote('"><script>x</script>'))
        page = self.assert_inert("/catalog/packages/" + markup)
        for text in ("<b>Hostile</b>", "{<img src=x onerror=qbInjected=1>}", "<i>x</i>.cat",
                     "Evil<em>.NT<script>", "<img src=x onerror=qbInjected=1>", "Inst<u>"):
            self.assertIn(text, page.text())
        page = self.assert_inert("/catalog/packages/" + extension)
        self.assertIn("SWC\\<img src=x onerror=qbInjected=1>", page.find(id="components").text())
        self.assert_inert("/catalog/packages/" + sz)
        for id_text in HOSTILE_IDS:
            for system in ("win11-24h2-x64", "win10-22h2-x86"):
                self.assert_inert(ids_path(id_text, system))
        self.assert_inert(ids_path("x", "<script>qbInjected=1</script>"), 400)

    def test_every_id_link_leads_to_the_page_of_that_very_id(self):
        markup = digest_of(self.folder.name, "qbhostile_markup.inf")
        extension = digest_of(self.folder.name, "qbhostile_extension.inf")
        seen = set()
        for digest in (markup, extension):
            page = self.page("/catalog/packages/" + digest)
            for link in page.find_all("a"):
                href = link.attrs.get("href", "")
                if not href.startswith("/catalog/ids/"):
                    continue
                with self.subTest(link.text()):
                    # What a browser would read otherwise: "\\" as "/", "#" and "?" as ends.
                    self.assertNotRegex(href.partition("?")[0], r'[\\#?<>" ]')
                    target = self.page(href)
                    self.assertEqual(link.text(), target.find(id="the-id").text())
                    seen.add(link.text())
                    if not link.text().startswith("SWC\\"):  # no line serves the component
                        self.assertIn("/catalog/packages/" + digest,
                                      [a.attrs.get("href") for a in target.find_all("a")])
        self.assertEqual(set(HOSTILE_IDS), seen)


class LikeEveryPage(PagesCase):
    """Read only, answered only to the service's own names, with the service's headers."""

    def setUp(self):
        super().setUp()
        import_folder(self.db, DRIVER_SAMPLES)
        self.paths = ["/catalog", "/catalog?q=osr", "/catalog/packages/" +
                      digest_of(DRIVER_SAMPLES, PSCR), ids_path(FX2)]

    def test_get_and_head_only(self):
        for path in self.paths:
            for method, status in (("HEAD", 200), ("POST", 405), ("PUT", 405),
                                   ("DELETE", 405), ("PATCH", 405)):
                with self.subTest(path=path, method=method):
                    response = self.request(method, path)
                    self.assertEqual(status, response.status_code)
                    if status == 405:
                        self.assertEqual({"GET", "HEAD", "OPTIONS"},
                                         set(response.headers["Allow"].split(", ")))

    def test_another_host_is_refused_and_every_answer_has_the_headers(self):
        for path in self.paths:
            with self.subTest(path):
                refused = self.get(path, headers={"Host": "evil.example:%d" % PORT})
                self.assertEqual(400, refused.status_code)
                self.assertIn(b"This service answers only to", refused.data)
        for path, status in [(p, 200) for p in self.paths] + [
                ("/catalog?page=9", 404), ("/catalog/packages/x", 404),
                (ids_path(FX2, "nowhere"), 400), ("/static/catalog.css", 200)]:
            with self.subTest(path=path):
                response = self.get(path)
                self.assertEqual(status, response.status_code)
                for name, value in SECURITY_HEADERS.items():
                    self.assertEqual(value, response.headers.get(name))

    def test_pages_load_nothing_from_elsewhere(self):
        for path in self.paths:
            with self.subTest(path):
                page = self.page(path)
                addresses = [n.attrs.get(a) for n in page.walk() for a in ("src", "href")
                             if n.attrs.get(a) is not None]
                self.assertIn("/static/catalog.css", addresses)
                self.assertEqual([], [a for a in addresses if not a.startswith(("/", "?"))])
