"""The driver catalog: its tables read and written, imports from folders and archives, the index
in memory, and what its own pages read."""
