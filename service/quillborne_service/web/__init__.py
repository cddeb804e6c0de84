"""The service on the web: the Flask application, its routes, the pages rendered, the HTTP
server."""
