# The installation rules.
