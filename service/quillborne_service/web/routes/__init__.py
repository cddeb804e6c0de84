"""The application's blueprints, one a concern: receiving, files, pages, JSON, the catalog."""
