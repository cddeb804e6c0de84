"""The setup class an INF names that changes what its package is: Class=Extension makes it an
extension package, which adds to a base package rather than being a driver of its own."""

EXTENSION_CLASS = "EXTENSION"  # Class=Extension: the package extends a base package


def is_extension_class(class_name: str) -> bool:
    return class_name.strip().upper() == EXTENSION_CLASS
