"""The service's database file: one Database object per file, and its numbered migrations."""
