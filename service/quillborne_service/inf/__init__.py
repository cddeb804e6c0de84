"""INF files as Windows reads them: the text, the [Strings], decorations, versions, packages."""
