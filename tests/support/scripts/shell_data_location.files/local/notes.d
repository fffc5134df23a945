in local
